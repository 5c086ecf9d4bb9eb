# Fails when a source other than the configuration's own opens the user's settings file
# itself (includes <QSettings>): every key is read and written through app/settingsstore.
#   cmake -DFILES="a.cpp;b.h" -DSTAMP=out.ok -P checksettingsowner.cmake
set(failed)
foreach(file IN LISTS FILES)
    if(file MATCHES "/app/(appconfig|settingsstore)[.](h|cpp)$")
        continue()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtCore/)?(QSettings|qsettings[.]h)[>\"]")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND failed "${file}: ${line}")
    endforeach()
endforeach()
if(failed)
    list(JOIN failed "\n  " text)
    message(FATAL_ERROR "only app/settingsstore and app/appconfig open the settings file:\n  ${text}")
endif()
file(TOUCH ${STAMP})
