# cmake -DLINKS=screen-links.txt -DREFUSED=<library>;... -P CheckScreenLinks.cmake
# Fails naming each refused library that the plug-in's screen links, or when it does not link the
# mastering front-end.
cmake_minimum_required(VERSION 3.25)

file(READ ${LINKS} links)
set(faults "")
if(NOT "MasteringFrontEnd" IN_LIST links)
    string(APPEND faults "\n  it does not link MasteringFrontEnd")
endif()
foreach(library IN LISTS REFUSED)
    if(library IN_LIST links)
        string(APPEND faults "\n  it links ${library}")
    endif()
endforeach()
if(NOT faults STREQUAL "")
    string(REPLACE ";" ", " shown "${links}")
    message(FATAL_ERROR "The plug-in's screen links more than its rooms:${faults}\n  (it links ${shown})")
endif()
