#pragma once

// How the content of a file was copied: the cheapest way that the file systems allowed.
enum class CopyWay {
    SharedBlocks, // FICLONE: the copy shares the file's blocks (XFS, btrfs) until either changes
    KernelCopy,   // copy_file_range: the kernel copies, without the data passing through this program
    ReadWrite,    // read and write, where the kernel cannot copy between the two files
};

// Copies the whole of `from`, open at its start, into the empty file `to`, trying each
// way in the order above. Raises Exception with the reason of a failure.
void CopyContent(int from, int to, CopyWay& way);
