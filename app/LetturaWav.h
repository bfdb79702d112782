#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <optional>

// A sound held in memory: its samples and their format.
struct SuonoPcm {
    QAudioFormat formato;
    QByteArray campioni;
};

// The samples of a WAV file of 16-bit PCM, mono or stereo; nothing for any other file.
std::optional<SuonoPcm> LeggiWav(const QByteArray &file);
