# The hardening Debian builds its packages with: fortified libc calls, stack protector, a read-only
# relocation table resolved at start (relro, bindnow) and a position-independent executable. The
# flags come from dpkg-buildflags, so they follow the distribution; where it is missing, the same
# set is written out. Only optimised builds get them: fortify needs -O, and with -Werror its
# warning in a Debug build would stop the build.

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_program(WENDRAK_DPKG_BUILDFLAGS dpkg-buildflags)

# wendrak_buildflags(<CPPFLAGS|CXXFLAGS|LDFLAGS> <out var>): the hardening part of one set as a list.
function(wendrak_buildflags name out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${WENDRAK_DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information stay with the build type; the prefix maps, which make
    # paths relative for reproducible archive builds, only get in a debugger's way here.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

block()
    if(WENDRAK_DPKG_BUILDFLAGS)
        wendrak_buildflags(CPPFLAGS cppflags)
        wendrak_buildflags(CXXFLAGS cxxflags)
        wendrak_buildflags(LDFLAGS ldflags)
    else()
        set(cppflags -D_FORTIFY_SOURCE=2)
        set(cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
        set(ldflags -Wl,-z,relro -Wl,-z,now)
    endif()
    string(REPLACE ";" " " shown "${cppflags};${cxxflags};${ldflags}")
    message(STATUS "Hardening of optimised builds: ${shown}")

    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${optimised}:${cppflags};${cxxflags}>")
    add_link_options("$<${optimised}:${ldflags}>")
endblock()
