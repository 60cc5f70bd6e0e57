# What `cmake --install` puts beside the binary so WENDRAK shows up in the desktop's menu, and
# its manual pages. The binary's own rule is in src/app; the Debian package is made of it all by
# debian/rules.

set(WENDRAK_RES_DIR ${PROJECT_SOURCE_DIR}/src/res)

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

# The manual pages are made at configure time into doc/ of the build; editing a source
# configures again. A package build compresses them as Debian wants.
set(WENDRAK_DOC_DIR ${PROJECT_BINARY_DIR}/doc)

# The manual page in English, and in German for German locales.
configure_file(${PROJECT_SOURCE_DIR}/docs/wendrak.1.in ${WENDRAK_DOC_DIR}/man/man1/wendrak.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/wendrak.de.1.in ${WENDRAK_DOC_DIR}/man/de/man1/wendrak.1
               @ONLY)
foreach(page man1 de/man1)
    install(FILES ${WENDRAK_DOC_DIR}/man/${page}/wendrak.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/${page})
endforeach()
