# Delay-loaded imports for the system DLLs that Windows does not pin as known DLLs.
#
# A program's static imports are resolved by the loader before any of its code runs, and for a
# DLL outside the known DLLs the loader looks in the program's own folder first: a wininet.dll
# lying in a Downloads folder beside the programs would be loaded in place of the system's. A
# delay-loaded import is loaded by its first call instead, after wWinMain has restricted the
# process's DLL search to the system folder (platform/win32/dll_search).
#
#   wisket_delay_import(<dll> <variable> <function>...)
#
# sets <variable> to the object files that import the functions of <dll> by delay: linked into
# a program, they take the place of the DLL's import library for those functions. Each name is
# looked up in MinGW-w64's own import library, so the decorated names of the 32-bit build and
# the plain ones of the 64-bit build both come out right; dlltool writes the objects. They are
# linked as objects, not as an archive: from an archive member that looks like an import stub,
# the 32-bit linker drops the code that does the loading, and the first call jumps to nowhere.
# A function the programs call that is missing from the lists brings the DLL back as a static
# import, which the release check (scripts/package.sh) reports.
set(WISKET_DELAY_DIR ${CMAKE_BINARY_DIR}/delay-import)

function(wisket_delay_import dll variable)
  find_library(import_${dll} NAMES lib${dll}.a REQUIRED NO_CACHE)
  execute_process(COMMAND ${CMAKE_NM} ${import_${dll}} OUTPUT_VARIABLE symbols
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CMAKE_NM} cannot read ${import_${dll}}")
  endif()
  # The address slot of each function is "__imp_" and the function's symbol, which has one
  # more leading underscore and the size of the arguments (@n) in a 32-bit build.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(prefix "__imp__")
  else()
    set(prefix "__imp_")
  endif()
  set(def "LIBRARY ${dll}.dll\nEXPORTS\n")
  foreach(function ${ARGN})
    string(REGEX MATCH " I ${prefix}${function}(@[0-9]+)?\n" slot "${symbols}")
    if(NOT slot)
      message(FATAL_ERROR "${import_${dll}} has no function ${function}")
    endif()
    string(REGEX REPLACE " I ${prefix}([^\n]+)\n" "\\1" name "${slot}")
    string(APPEND def "${name}\n")
  endforeach()

  set(dir ${WISKET_DELAY_DIR}/${dll})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/${dll}.def "${def}")
  execute_process(COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${dir}/${dll}.def
    --dllname ${dll}.dll --output-delaylib ${dir}/lib${dll}_delay.a RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_AR} x lib${dll}_delay.a WORKING_DIRECTORY ${dir}
      RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "${CMAKE_DLLTOOL} cannot make the delay imports of ${dll}")
  endif()
  file(GLOB objects ${dir}/*.o)
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

wisket_delay_import(wininet WISKET_DELAY_WININET DeleteUrlCacheEntryW FindCloseUrlCache
  FindFirstUrlCacheEntryW FindNextUrlCacheEntryW GetUrlCacheEntryInfoW)
wisket_delay_import(comctl32 WISKET_DELAY_COMCTL32 DefSubclassProc ImageList_Add
  ImageList_AddMasked ImageList_Create ImageList_Destroy ImageList_Draw ImageList_GetIconSize
  ImageList_GetImageCount ImageList_ReplaceIcon InitCommonControlsEx RemoveWindowSubclass
  SetWindowSubclass)
wisket_delay_import(comdlg32 WISKET_DELAY_COMDLG32 GetSaveFileNameW)
# Linked into each shipped program, with the helper that does the loading.
set(WISKET_DELAY_IMPORTS ${WISKET_DELAY_WININET} ${WISKET_DELAY_COMCTL32} ${WISKET_DELAY_COMDLG32}
  delayimp)
