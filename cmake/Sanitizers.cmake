# Sanitizer builds: VELMORA_SANITIZE (AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer),
# VELMORA_TSAN (ThreadSanitizer) and VELMORA_FUZZ (libFuzzer with ASan and UBSan, clang) instrument
# every target.
#
# Every program such a build links (tests, the application, the tools the build runs) carries the
# sanitizers' settings in itself, through their default-options hooks: the suppressions of
# scripts/lsan-suppressions.txt or scripts/tsan-suppressions.txt, and stack traces for UBSan. So a
# program behaves the same whether ctest, a build step, an end-to-end script or a developer starts
# it; LSAN_OPTIONS, TSAN_OPTIONS and the like still add to these settings.

if(VELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VELMORA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VELMORA_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# velmora_sanitizer_defaults(): links the settings into every executable defined so far. Called
# once, after every folder has added its targets.
function(velmora_sanitizer_defaults)
    if(NOT (VELMORA_SANITIZE OR VELMORA_FUZZ OR VELMORA_TSAN))
        return()
    endif()
    set(VELMORA_ADDRESS_SANITIZER 0)
    set(VELMORA_THREAD_SANITIZER 0)
    if(VELMORA_TSAN)
        set(VELMORA_THREAD_SANITIZER 1)
        set(suppressions_file ${PROJECT_SOURCE_DIR}/scripts/tsan-suppressions.txt)
    else()
        set(VELMORA_ADDRESS_SANITIZER 1)
        set(suppressions_file ${PROJECT_SOURCE_DIR}/scripts/lsan-suppressions.txt)
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressions_file})
    file(READ ${suppressions_file} VELMORA_SUPPRESSIONS)
    set(source ${PROJECT_BINARY_DIR}/generated/SanitizerDefaults.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp.in ${source} @ONLY)
    add_library(VelmoraSanitizerDefaults OBJECT ${source})

    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "EXECUTABLE")
                target_link_libraries(${target} PRIVATE VelmoraSanitizerDefaults)
            endif()
        endforeach()
    endwhile()
endfunction()
