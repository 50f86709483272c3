#pragma once

#include <QString>

// "512 bytes", "3,5 KiB", "12,4 GiB": one decimal, with a comma. Rounded up, or down.
enum class Rounding { Up, Down };
QString SizeText(qint64 bytes, Rounding rounding);
