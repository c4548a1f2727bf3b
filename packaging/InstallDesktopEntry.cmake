# Install-time part of the desktop entry: CMAKE_INSTALL_PREFIX here is the prefix of this
# install; DESTDIR, which file(INSTALL) adds, stays out of the paths written into the entry.
foreach(dir BIN_DIR DATA_DIR APPLICATIONS_DIR)
    if(IS_ABSOLUTE "${NERILO_${dir}}")
        set(full_${dir} "${NERILO_${dir}}")
    else()
        set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${NERILO_${dir}}")
    endif()
endforeach()

set(program "${full_BIN_DIR}/nerilo")
# A value of the entry is one line; no escape brings a line break through every launcher.
string(ASCII 10 newline)
string(ASCII 13 return)
if("${program}${full_DATA_DIR}" MATCHES "[${newline}${return}]")
    message(FATAL_ERROR "A desktop entry cannot name a path with a line break: "
                        "\"${CMAKE_INSTALL_PREFIX}\"")
endif()

# Exec= is split like a shell's words: a path with a reserved character goes in double quotes,
# where ", `, $ and \ take a backslash; % is always doubled, since it starts a field code.
set(exec "${program}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    foreach(reserved "\\" "\"" "`" "$")
        string(REPLACE "${reserved}" "\\${reserved}" exec "${exec}")
    endforeach()
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")

# Every value of the entry is a string whose own escape is a doubled backslash.
set(NERILO_DESKTOP_EXEC "${exec}")
set(NERILO_DESKTOP_TRY_EXEC "${program}")
set(NERILO_DESKTOP_PATH "${full_DATA_DIR}")
foreach(value EXEC TRY_EXEC PATH)
    string(REPLACE "\\" "\\\\" NERILO_DESKTOP_${value} "${NERILO_DESKTOP_${value}}")
endforeach()

# Installs into different prefixes may run at once from one build: each writes its own copy.
string(MD5 install_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(written "${NERILO_DESKTOP_WORK}/${install_key}/${NERILO_APP_ID}.desktop")
configure_file("${NERILO_DESKTOP_TEMPLATE}" "${written}" @ONLY)
file(INSTALL DESTINATION "${full_APPLICATIONS_DIR}" TYPE FILE FILES "${written}")
file(REMOVE_RECURSE "${NERILO_DESKTOP_WORK}/${install_key}")
