# The Debian package, made by `cpack -G DEB` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr. The documents it needs are installed by `cmake --install` too.

set(cartella_documenti ${CMAKE_INSTALL_DATADIR}/doc/trilvano)
set(pacchetto ${PROJECT_BINARY_DIR}/pacchetto)
string(SUBSTRING "${TRILVANO_DATA_VERSIONE}" 0 4 TRILVANO_ANNO)
# The changelog's date, in the form Debian asks for (the same in every locale).
execute_process(COMMAND date -u -R -d "${TRILVANO_DATA_VERSIONE} 12:00:00"
  OUTPUT_VARIABLE TRILVANO_DATA_RFC OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

configure_file(assets/pacchetto/copyright.in ${pacchetto}/copyright @ONLY)
foreach(documento changelog trilvano.1)
  configure_file(assets/pacchetto/${documento}.in ${pacchetto}/${documento} @ONLY)
  # Compressed without a time stamp, so that two builds give the same package.
  execute_process(COMMAND gzip -9 -n -f -k ${pacchetto}/${documento} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${pacchetto}/copyright ${pacchetto}/changelog.gz DESTINATION ${cartella_documenti})
install(FILES ${pacchetto}/trilvano.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trilvano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${TRILVANO_NOME_AUTORE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill program for the numbers 0 to 9, in Italian")
set(CPACK_PACKAGE_DESCRIPTION
  "Trilvano is a full-screen program in Italian for children of 5 to 7. It trains
the numbers 0 to 9: reading and writing them in digits and in words, the
one-wire abacus, the missing number or tower in a run, comparing two numbers,
additions and subtractions. Every exercise counts the right and the wrong
answers, shows a laughing or a sad face and plays a short sound. A voice made
on this computer (espeak-ng, Italian) says each task aloud with its numbers in
words, for children who cannot read yet; any sentence can be replaced by a
recording.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRILVANO_NOME_AUTORE} <${TRILVANO_POSTA}>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TRILVANO_SITO_WEB})
# The libraries the program links, computed from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no link shows: the fonts asked for by name, Qt's Italian texts, the plugins that draw
# the SVG pictures and the icon (in libqt6svg6), and PulseAudio's client library: Debian's Qt
# Multimedia 6.4 plays a WAV through it directly, loading neither its FFmpeg nor its GStreamer
# plugin; the server is PulseAudio or PipeWire's pulse service. Without qt6-wayland the program
# still runs on a Wayland desktop, through Xwayland. The registro's file is read through Qt's
# SQLite plugin, and the children's pictures are drawn from the colour emoji font; the
# PostgreSQL plugin is needed only where a school names a server. The voice opens espeak-ng's
# library with dlopen after the first frame (so no link shows it either) and speaks with its
# Italian voice, in espeak-ng-data.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-liberation2, qt6-translations-l10n, libqt6svg6, libpulse0, libqt6sql6-sqlite, fonts-noto-color-emoji, libespeak-ng1, espeak-ng-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-wayland, libqt6sql6-psql")

include(CPack)
