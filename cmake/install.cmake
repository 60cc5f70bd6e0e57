# What `cmake --install` puts beside the binary so WENDRAK shows up in the desktop's menu, the
# documents Debian asks every package for, and the Debian package made from it all by
# `cpack -G DEB`. The binary's own rule is in src/app.

set(WENDRAK_RES_DIR ${PROJECT_SOURCE_DIR}/src/res)
set(WENDRAK_MAINTAINER "WENDRAK-Entwickler <wendrak@example.org>")

install(FILES ${WENDRAK_RES_DIR}/wendrak.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# AppStream wants the file named after the component id.
install(FILES ${WENDRAK_RES_DIR}/wendrak.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME de.wendrak.wendrak.metainfo.xml)
foreach(size 32 48 64 128 256)
    install(FILES ${WENDRAK_RES_DIR}/icons/wendrak-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME wendrak.png)
endforeach()

# Debian's own strip takes out the .comment and .note sections as well, and so does ours. This
# runs after the binary's rule, and only when stripping is asked for (cpack, `cmake --install
# --strip`).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
            COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/wendrak\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")

# The documents are made at configure time into doc/ of the build; editing a source configures
# again.
set(WENDRAK_DOC_DIR ${PROJECT_BINARY_DIR}/doc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# gzip -9n: the strongest compression and no time stamp, as Debian wants its documents.
function(wendrak_gzip file)
    execute_process(COMMAND gzip -9n -c ${file} OUTPUT_FILE ${file}.gz COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The manual page in English, and in German for German locales.
configure_file(${PROJECT_SOURCE_DIR}/docs/wendrak.1.in ${WENDRAK_DOC_DIR}/man/man1/wendrak.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/wendrak.de.1.in ${WENDRAK_DOC_DIR}/man/de/man1/wendrak.1
               @ONLY)
foreach(page man1 de/man1)
    wendrak_gzip(${WENDRAK_DOC_DIR}/man/${page}/wendrak.1)
    install(FILES ${WENDRAK_DOC_DIR}/man/${page}/wendrak.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/${page})
endforeach()

# The copyright file in Debian's machine-readable format, holder and licence text from LICENSE.
block()
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" holder "${licence}")
    set(holder ${CMAKE_MATCH_1})
    string(FIND "${licence}" "Permission is hereby granted" start)
    string(SUBSTRING "${licence}" ${start} -1 licence)
    string(STRIP "${licence}" licence)
    # Every line of the text indented by one space, an empty line written as " .".
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " licence "${licence}")
    file(WRITE ${WENDRAK_DOC_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${WENDRAK_MAINTAINER}

Files: *
Copyright: ${holder}
License: Expat
 ${licence}
")
endblock()

# The changelog. Debian reads a native package's changelog.gz in its own changelog format, so each
# section "## <version> (<date>)" of CHANGELOG.md becomes one entry of that format.
block()
    file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md text)
    string(FIND "${text}" "\n## " start)
    string(SUBSTRING "${text}" ${start} -1 text)
    set(entries "")
    while(NOT text STREQUAL "")
        string(REGEX MATCH "^\n## ([^ \n]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)\n" heading "${text}")
        if(NOT heading)
            message(FATAL_ERROR "CHANGELOG.md: a section does not begin \"## <version> (<date>)\"")
        endif()
        set(version ${CMAKE_MATCH_1})
        execute_process(COMMAND date -u -R -d ${CMAKE_MATCH_2}
                        OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        string(LENGTH "${heading}" length)
        string(SUBSTRING "${text}" ${length} -1 text)
        string(FIND "${text}" "\n## " next)
        string(SUBSTRING "${text}" 0 ${next} changes)
        if(next EQUAL -1)
            set(text "")
        else()
            string(SUBSTRING "${text}" ${next} -1 text)
        endif()
        # "- " items become "  * ", their continuation lines move along.
        string(STRIP "${changes}" changes)
        string(REPLACE "\n  " "\n    " changes "\n${changes}")
        string(REPLACE "\n- " "\n  * " changes "${changes}")
        string(APPEND entries "${PROJECT_NAME} (${version}) bookworm; urgency=medium\n${changes}\n\n"
                              " -- ${WENDRAK_MAINTAINER}  ${date}\n\n")
    endwhile()
    string(STRIP "${entries}" entries)
    file(WRITE ${WENDRAK_DOC_DIR}/changelog "${entries}\n")
endblock()
wendrak_gzip(${WENDRAK_DOC_DIR}/changelog)
install(FILES ${WENDRAK_DOC_DIR}/copyright ${WENDRAK_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_PACKAGE_NAME wendrak)
set(CPACK_PACKAGE_VENDOR "WENDRAK-Entwickler")
set(CPACK_PACKAGE_CONTACT ${WENDRAK_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Gebührenzähler für Telefongespräche / charge meter for telephone calls")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WENDRAK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long text below the summary; CPack indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "WENDRAK zählt die Gebühren privater Telefongespräche nach den deutschen
Tarifeinheiten von 1996: Zone wählen, bei Gesprächsbeginn „Telefonieren“,
am Ende „Auflegen“ drücken. Dazwischen zeigt WENDRAK die restlichen Sekunden
der Einheit, die Kosten des Gesprächs und die Gebühren des Monats in DM.
Mit Notizbuch samt Gesprächsprotokoll, Telefonbuch und 220 Ländervorwahlen.

WENDRAK meters the charges of private telephone calls after the German
charge units of 1996: pick the zone, press “Telefonieren” when the call
begins and “Auflegen” when it ends. In between it shows the seconds left in
the unit, the cost of the call and the charges of the month in DM. With a
notebook holding the call log, a phone book and 220 country prefixes.")

# The libraries the binary links come from dpkg-shlibdeps; the xcb platform plugin is loaded at
# run time, so no linker can see it and it is named here.
find_program(WENDRAK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WENDRAK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins (>= ${Qt6_VERSION}), qt6-translations-l10n")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6core6 (>= ${Qt6_VERSION}), libqt6gui6 (>= ${Qt6_VERSION}), libqt6widgets6 (>= ${Qt6_VERSION}), qt6-qpa-plugins (>= ${Qt6_VERSION}), qt6-translations-l10n")
endif()
# The Wayland platform plugin, for a native window on a Wayland session; without it Qt takes the
# xcb plugin through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")

include(CPack)
