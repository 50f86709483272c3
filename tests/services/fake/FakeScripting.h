#pragma once

#include "fake_fbclient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <dlfcn.h>

// The names the program looks the client library up by.
inline const QStringList kFakeLibraryNames{QStringLiteral("libfbclient.so.2"), QStringLiteral("libfbclient.so")};

// The script of the scripted client library in `folder`, reset.
inline FakeScript* ScriptOf(const char* folder)
{
    const QByteArray path = QByteArray(folder) + "/libfbclient.so.2";
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL); // kept open: the script lives in it
    if (!handle) throw std::runtime_error(dlerror());
    auto reset = reinterpret_cast<FakeScript* (*)()>(dlsym(handle, "fake_script"));
    return reset();
}

// Answer `index` as a line: the server ends each whole line with a blank in place of its
// newline; a part of one (2.5, while its job waits for input) has none.
inline void SetPart(FakeScript* s, int index, const QByteArray& text)
{
    unsigned char* a = s->answers[index];
    a[0] = 62;
    a[1] = static_cast<unsigned char>(text.size() & 0xFF);
    a[2] = static_cast<unsigned char>(text.size() >> 8);
    std::memcpy(a + 3, text.constData(), static_cast<size_t>(text.size()));
    s->answer_count = std::max(s->answer_count, index + 1);
}
inline void SetLine(FakeScript* s, int index, const QByteArray& text) { SetPart(s, index, text + ' '); }
