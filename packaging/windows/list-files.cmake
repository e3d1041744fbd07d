# Writes the uninstaller's list of what the installer put in the program's
# folder: one Delete per file, one RMDir per folder, deepest first, so that
# the uninstaller removes exactly that and never a folder's other contents.
#   cmake -D STAGE=<staged install> -D OUT=<files.nsh> -P list-files.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${STAGE} ${STAGE}/*)
list(REMOVE_ITEM folders ${files})
# office/ holds what goes to %ProgramData%\miltoa, not to the program's folder.
list(FILTER files EXCLUDE REGEX "^office(/|$)")
list(FILTER folders EXCLUDE REGEX "^office(/|$)")
list(SORT files)
list(SORT folders ORDER DESCENDING)
set(text "; What the installer put in $INSTDIR (made by list-files.cmake).\n!macro RemoveInstalledFiles\n")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND text "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND text "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND text "!macroend\n")
file(WRITE ${OUT} "${text}")
