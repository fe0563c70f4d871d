# Sums the gzipped sizes of what the page downloads before its first frame
# (page, script, wasm, packed content), writes them to size.txt beside the page,
# and fails when the sum is over the budget.
#   cmake -DPAGE_DIR=build/web/page -DBUDGET=bytes -P CheckPageSize.cmake
set(total 0)
set(report "")
foreach(file index.html index.js index.wasm index.data)
    set(path ${PAGE_DIR}/${file})
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "the page is missing ${path}")
    endif()
    execute_process(COMMAND gzip -9 -c ${path} OUTPUT_FILE ${PAGE_DIR}/.size-probe.gz RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot gzip ${path}")
    endif()
    file(SIZE ${PAGE_DIR}/.size-probe.gz packed)
    file(SIZE ${path} raw)
    math(EXPR total "${total} + ${packed}")
    string(APPEND report "${file}: ${raw} bytes, ${packed} gzipped\n")
endforeach()
file(REMOVE ${PAGE_DIR}/.size-probe.gz)
string(APPEND report "first download: ${total} bytes gzipped (budget ${BUDGET})\n")
file(WRITE ${PAGE_DIR}/size.txt ${report})
message(STATUS "web page: ${total} bytes gzipped (budget ${BUDGET})")
if(total GREATER BUDGET)
    message(FATAL_ERROR "the web page's first download is ${total} bytes gzipped, over the budget of "
                        "${BUDGET}:\n${report}")
endif()
