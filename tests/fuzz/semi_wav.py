#!/usr/bin/env python3
"""Writes the seeds of fuzz_wav: tiny WAV files made here, one per way a file can be laid out
(mono and stereo, odd chunks and their pad byte, chunk sizes beyond 2^31, samples cut short, and
formats the reader refuses). Usage: semi_wav.py [folder], by default semi/fuzz_wav beside it."""
import pathlib
import struct
import sys


def pezzo(nome, contenuto, dichiarata=None):
    size = len(contenuto) if dichiarata is None else dichiarata
    return nome + struct.pack("<I", size) + contenuto + (b"\0" if len(contenuto) % 2 else b"")


def formato(canali=1, frequenza=44100, codifica=1, bit=16, extra=b""):
    blocco = canali * bit // 8
    return pezzo(b"fmt ", struct.pack("<HHIIHH", codifica, canali, frequenza,
                                      frequenza * blocco, blocco, bit) + extra)


def riff(*pezzi):
    corpo = b"WAVE" + b"".join(pezzi)
    return b"RIFF" + struct.pack("<I", len(corpo)) + corpo


campioni = struct.pack("<8h", 0, 1000, -1000, 32767, -32768, 5, -5, 0)

semi = {
    "mono": riff(formato(), pezzo(b"data", campioni)),
    "stereo": riff(formato(2, 48000), pezzo(b"data", campioni)),
    "odd_chunks": riff(pezzo(b"LIST", b"abc"), formato(1, 22050), pezzo(b"junk", b"12345"),
                       pezzo(b"data", campioni)),
    "format_extended": riff(formato(extra=b"\0\0"), pezzo(b"fact", b"\x08\0\0\0"),
                            pezzo(b"data", campioni)),
    "data_unknown_length": riff(formato(), b"data" + struct.pack("<I", 0xFFFFFFFF) + campioni),
    "data_past_end": riff(formato(), b"data" + struct.pack("<I", 0xFFFFFFF0) + campioni),
    "data_cut_short": riff(formato(2), pezzo(b"data", campioni))[:-2],
    "list_2_31_after": riff(formato(), pezzo(b"data", campioni),
                            b"LIST" + struct.pack("<I", 0x80000000) + pezzo(b"data", b"ab")),
    "list_minus_8_after": riff(formato(), pezzo(b"data", campioni),
                               b"LIST" + struct.pack("<I", 0xFFFFFFF8) + b"INFOabcd"),
    "bits_8": riff(formato(bit=8), pezzo(b"data", campioni)),
    "float": riff(formato(codifica=3, bit=32), pezzo(b"data", campioni)),
    "no_format": riff(pezzo(b"data", campioni)),
}

cartella = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).parent / "semi" / "fuzz_wav")
cartella.mkdir(parents=True, exist_ok=True)
for nome, byte in semi.items():
    (cartella / f"{nome}.wav").write_bytes(byte)
