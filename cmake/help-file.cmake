# Writes the sources of the help file Wiskrun.chm into a folder and compiles them with chmcmd
# (the Free Pascal CHM compiler). Run by the build as a script:
#
#   cmake -DREADME=<ReadMe.txt> -DREADME_JA=<its Japanese text> -DPOPUPS=<folder of the
#         popup-topic files> -DWORK=<folder> -DCHMCMD=<chmcmd> -DOUTPUT=<Wiskrun.chm>
#         -P help-file.cmake
#
# The guide is the users' ReadMe in English and in Japanese, one HTML page per section in each
# language (help_pages.py reads the text's layout as headings, paragraphs, lists and tables),
# so the pages and the ReadMe cannot say different things; both ReadMes have the same sections.
# The popup-topic files hold one ".topic <help id>" for each control of the settings window
# that has a help id: Wiskrun_pop.txt in Japanese, converted here to the Japanese code page the
# help viewer reads it in (the help file's language is Japanese), and Wiskrun_pop_en.txt.
cmake_minimum_required(VERSION 3.25)
foreach(variable README README_JA POPUPS WORK CHMCMD OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "help-file.cmake needs -D${variable}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
find_program(PYTHON3 python3 REQUIRED)
find_program(ICONV iconv REQUIRED)

function(escape_html text variable)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The pages of one language; `entries` gets its part of the contents, `pages` its files, `count`
# its number of sections.
function(write_pages readme language heading entries pages count)
  execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/help_pages.py ${readme} ${language}
    ${language} ${WORK} OUTPUT_VARIABLE listed ERROR_VARIABLE log RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the help pages of ${readme} cannot be written:\n${log}")
  endif()
  string(STRIP "${listed}" listed)
  string(REPLACE ";" "@SEMICOLON@" listed "${listed}")
  string(REPLACE "\n" ";" listed "${listed}")
  set(toc "")
  set(files "")
  set(n 0)
  foreach(line IN LISTS listed)
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    string(FIND "${line}" "\t" tab)
    string(SUBSTRING "${line}" 0 ${tab} page)
    math(EXPR after "${tab} + 1")
    string(SUBSTRING "${line}" ${after} -1 title)
    escape_html("${title}" title)
    string(APPEND toc "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"${title}\">\
<param name=\"Local\" value=\"${page}\"></object>\n")
    string(APPEND files "${page}\n")
    math(EXPR n "${n} + 1")
  endforeach()
  set(${entries} "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"${heading}\">\
<param name=\"Local\" value=\"${language}1.htm\"></object>\n<ul>\n${toc}</ul>\n" PARENT_SCOPE)
  set(${pages} "${files}" PARENT_SCOPE)
  set(${count} ${n} PARENT_SCOPE)
endfunction()

write_pages(${README} en "Wisket (English)" english english_pages english_count)
write_pages(${README_JA} ja "Wisket (日本語)" japanese japanese_pages japanese_count)
if(NOT english_count EQUAL japanese_count)
  message(FATAL_ERROR "${README} has ${english_count} sections, ${README_JA} ${japanese_count}: \
the Japanese text follows the English one section by section")
endif()

# The contents in the help file's code page, as the viewer reads them.
file(WRITE ${WORK}/contents-utf8.hhc "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n\
<html><body>\n<ul>\n${english}${japanese}</ul>\n</body></html>\n")
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 ${WORK}/contents-utf8.hhc
  OUTPUT_FILE ${WORK}/Wiskrun.hhc RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the help file's contents cannot be converted to code page 932")
endif()
file(REMOVE ${WORK}/contents-utf8.hhc)
set(files "${english_pages}${japanese_pages}")
set(first_title "Wisket")

# The Japanese topics: UTF-8 in the repository, the Japanese code page in the help file.
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 ${POPUPS}/Wiskrun_pop.txt
  OUTPUT_FILE ${WORK}/Wiskrun_pop.txt RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${POPUPS}/Wiskrun_pop.txt cannot be converted to code page 932")
endif()
file(COPY ${POPUPS}/Wiskrun_pop_en.txt DESTINATION ${WORK})

file(WRITE ${WORK}/Wiskrun.hhp "[OPTIONS]
Compatibility=1.1 or later
Compiled file=Wiskrun.chm
Contents file=Wiskrun.hhc
Default topic=en1.htm
Default Window=main
Display compile progress=No
Language=0x411 Japanese
Title=${first_title}

[WINDOWS]
main=\"${first_title}\",\"Wiskrun.hhc\",,\"en1.htm\",\"en1.htm\",,,,,0x2520,,0x3006,,,,,,,,0

[FILES]
${files}Wiskrun_pop.txt
Wiskrun_pop_en.txt
")

execute_process(COMMAND ${CHMCMD} --no-html-scan Wiskrun.hhp WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${WORK}/Wiskrun.chm)
  message(FATAL_ERROR "chmcmd could not compile the help file:\n${log}")
endif()
file(COPY_FILE ${WORK}/Wiskrun.chm ${OUTPUT})
