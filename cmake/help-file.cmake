# Writes the sources of the help file Wiskrun.chm into a folder and compiles them with chmcmd
# (the Free Pascal CHM compiler). Run by the build as a script:
#
#   cmake -DREADME=<ReadMe.txt> -DPOPUPS=<folder of the popup-topic files> -DWORK=<folder>
#         -DCHMCMD=<chmcmd> -DOUTPUT=<Wiskrun.chm> -P help-file.cmake
#
# The guide is the users' ReadMe, one page per section (a title underlined with "=" or "-"),
# each page the section's text as it stands, so the two cannot say different things. The
# popup-topic files hold one ".topic <help id>" for each control of the settings window that
# has a help id: Wiskrun_pop.txt in Japanese, converted here to the Japanese code page the
# help viewer reads it in (the help file's language is Japanese), and Wiskrun_pop_en.txt.
cmake_minimum_required(VERSION 3.25)
foreach(variable README POPUPS WORK CHMCMD OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "help-file.cmake needs -D${variable}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(escape_html text variable)
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  string(REPLACE "@OPEN@" "[" text "${text}")
  string(REPLACE "@CLOSE@" "]" text "${text}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Sections: a line followed by a line of only "=" or "-" starts one. The text is split into
# lines as a CMake list, so the characters that lists treat specially stand in for themselves
# until the pages are written.
file(READ ${README} content)
string(REPLACE "\r" "" content "${content}")
string(REPLACE ";" "@SEMICOLON@" content "${content}")
string(REPLACE "[" "@OPEN@" content "${content}")
string(REPLACE "]" "@CLOSE@" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(titles "")
set(count 0)
set(previous "")
set(body "")
set(pending FALSE)
macro(close_section)
  if(count GREATER 0)
    set(body_${count} "${body}")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^(=+|-+)$" AND NOT previous STREQUAL "")
    # The title line was added to the body of the section before; take it back.
    string(LENGTH "${body}" body_length)
    string(LENGTH "${previous}\n" title_length)
    math(EXPR keep "${body_length} - ${title_length}")
    string(SUBSTRING "${body}" 0 ${keep} body)
    close_section()
    math(EXPR count "${count} + 1")
    set(title_${count} "${previous}")
    set(body "")
    set(previous "")
    continue()
  endif()
  string(APPEND body "${line}\n")
  set(previous "${line}")
endforeach()
close_section()
if(count LESS 2)
  message(FATAL_ERROR "${README} has no sections to make pages of")
endif()

set(toc "")
set(files "")
foreach(i RANGE 1 ${count})
  set(page page${i}.htm)
  escape_html("${title_${i}}" title)
  string(STRIP "${body_${i}}" text)
  escape_html("${text}" text)
  set(links "")
  if(i GREATER 1)
    math(EXPR back "${i} - 1")
    string(APPEND links "<a href=\"page${back}.htm\">&lt; Back</a> ")
  endif()
  if(i LESS count)
    math(EXPR next "${i} + 1")
    string(APPEND links "<a href=\"page${next}.htm\">Next &gt;</a>")
  endif()
  file(WRITE ${WORK}/${page} "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" \
content=\"text/html; charset=us-ascii\"><title>${title}</title></head>\n<body>\n<h1>${title}</h1>\n\
<pre>${text}</pre>\n<p>${links}</p>\n</body></html>\n")
  string(APPEND toc "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"${title}\">\
<param name=\"Local\" value=\"${page}\"></object>\n")
  string(APPEND files "${page}\n")
endforeach()

file(WRITE ${WORK}/Wiskrun.hhc "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<html><body>\n\
<ul>\n${toc}</ul>\n</body></html>\n")

# The Japanese topics: UTF-8 in the repository, the Japanese code page in the help file.
find_program(ICONV iconv REQUIRED)
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 ${POPUPS}/Wiskrun_pop.txt
  OUTPUT_FILE ${WORK}/Wiskrun_pop.txt RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${POPUPS}/Wiskrun_pop.txt cannot be converted to code page 932")
endif()
file(COPY ${POPUPS}/Wiskrun_pop_en.txt DESTINATION ${WORK})

escape_html("${title_1}" first_title)
file(WRITE ${WORK}/Wiskrun.hhp "[OPTIONS]
Compatibility=1.1 or later
Compiled file=Wiskrun.chm
Contents file=Wiskrun.hhc
Default topic=page1.htm
Default Window=main
Display compile progress=No
Language=0x411 Japanese
Title=${first_title}

[WINDOWS]
main=\"${first_title}\",\"Wiskrun.hhc\",,\"page1.htm\",\"page1.htm\",,,,,0x2520,,0x3006,,,,,,,,0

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
