#pragma once

// The program's WAV reader compiled as a 32-bit Qt compiles it (Debian's i386 and armhf builds of
// Qt 6.4), where `qsizetype` is 32 bits wide: every position and length the reader keeps in that
// type has that width here, as there. QByteArray's own sizes stay 64-bit, which changes nothing
// for the small files of the tests. The reader is LetturaWav32::LeggiWav; the program's is
// ::LeggiWav.
//
// Everything LetturaWav.cpp includes must be included before it, here, so that no header is
// read inside the namespace.

#include "LetturaWav.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace LetturaWav32 {
#define qsizetype qint32
#include "LetturaWav.cpp"
#undef qsizetype
} // namespace LetturaWav32
