# The sample host's interview run over the sample answers: the transcript is
# the golden one, the folder and files it writes are private, the run left at
# step 4 and taken up again from its data file writes the same transcript in
# two halves, and the W-2 PDF holds the employer and the three employees the interview added.
# -DHOST, -DLIBRARY, -DTEMPLATES, -DANSWERS, -DGOLDEN, -DWORK
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_host out)
  execute_process(COMMAND "${HOST}" "${LIBRARY}" "${TEMPLATES}" "${out}" --interview "${ANSWERS}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "SampleHost --interview ${ARGN} failed (${status}):\n${log}\n${errors}")
  endif()
endfunction()

function(mode_of path expected)
  execute_process(COMMAND stat -c %a "${path}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT mode STREQUAL expected)
    message(FATAL_ERROR "${path} has mode ${mode}, not ${expected}")
  endif()
endfunction()

set(single "${WORK}/single")
run_host("${single}")
file(READ "${GOLDEN}" golden)
file(READ "${single}/interview.txt" transcript)
if(NOT transcript STREQUAL golden)
  message(FATAL_ERROR "the transcript differs from ${GOLDEN}:\n${transcript}")
endif()
mode_of("${single}" 700)
foreach(name interview.txt employer-interview.dat W2-from-interview.pdf)
  mode_of("${single}/${name}" 600)
endforeach()
foreach(whole 231-45-6702 342-56-7813 453-67-8924)
  string(FIND "${transcript}" "${whole}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the transcript holds a whole SSN")
  endif()
endforeach()

set(halves "${WORK}/stopped")
run_host("${halves}" --interview-stop 4)
file(READ "${halves}/interview-part1.txt" first)
file(READ "${halves}/interview-part2.txt" second)
if(NOT "${first}${second}" STREQUAL golden)
  message(FATAL_ERROR "the two halves differ from the single run:\n${first}---\n${second}")
endif()
string(FIND "${second}" "step 4: dialog \"Employees\"" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the resumed run does not begin at the fourth dialog:\n${second}")
endif()

# Answers that do not fit the interview stop the run with a message naming the line; no transcript is written.
set(bad "${WORK}/bad")
file(MAKE_DIRECTORY "${bad}")
set(cases
    "dialog Employees\nbutton Continue\n|step 1 shows \"Employer\" where answers line 1 expects \"Employees\""
    "dialog Employer\nNOSUCH = 1\nbutton Continue\n|answers line 1: dialog \"Employer\" takes no value for NOSUCH"
    "dialog Employer\nEIN = 12-3456789\n|the answers file ends inside a dialog"
    "EIN = 12-3456789\n|answers line 1: no dialog named before it"
    "dialog Employer\nbutton Continue\ndialog Employees\nbutton Nowhere\n|dialog \"Employees\" has no button \"Nowhere\""
    "dialog Employer\nbutton Continue\n|the answers end before step 2")
set(n 0)
foreach(case IN LISTS cases)
  math(EXPR n "${n} + 1")
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} text)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${bad}/answers-${n}.txt" "${text}")
  execute_process(COMMAND "${HOST}" "${LIBRARY}" "${TEMPLATES}" "${bad}/out-${n}" --interview "${bad}/answers-${n}.txt"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  string(FIND "${errors}" "${expected}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "answers case ${n}: status ${status}, expected \"${expected}\" in:\n${errors}")
  endif()
  if(EXISTS "${bad}/out-${n}/interview.txt")
    message(FATAL_ERROR "answers case ${n} left a transcript")
  endif()
endforeach()
execute_process(COMMAND "${HOST}" "${LIBRARY}" "${TEMPLATES}" "${bad}/none" --interview "${bad}/missing.txt"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
string(FIND "${errors}" "cannot read the answers file" at)
if(status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a missing answers file: status ${status}:\n${errors}")
endif()

find_program(PDFTOTEXT pdftotext)
if(PDFTOTEXT)
  foreach(out "${single}" "${halves}")
    execute_process(COMMAND "${PDFTOTEXT}" -layout "${out}/W2-from-interview.pdf" -
                    OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pdftotext failed on ${out}/W2-from-interview.pdf")
    endif()
    # Each W-2 carries the employer the Employer dialog put on the W-3.
    foreach(expected "Harbor Lane Bakery LLC" 12-3456789 "18 Harbor Lane" Marisol Fairbanks XXX-XX-6702 48,250.00 Theo Brannigan XXX-XX-7813 36,400.00
                     Ines Calloway XXX-XX-8924 57,980.25)
      string(FIND "${text}" "${expected}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${out}/W2-from-interview.pdf lacks ${expected}")
      endif()
    endforeach()
  endforeach()
endif()
file(REMOVE_RECURSE "${WORK}")
