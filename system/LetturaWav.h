#pragma once

#include <QByteArray>
#include <optional>

// A sound held in memory: 16-bit little-endian samples, interleaved, and their rate and
// channels.
struct SuonoPcm {
    int campionamento = 0;
    int canali = 0;
    QByteArray campioni;
};

// The samples of a WAV file of 16-bit PCM, mono or stereo; nothing for any other file.
std::optional<SuonoPcm> LeggiWav(const QByteArray &file);
