# Warning and sanitizer settings shared by every target of ours.
function(fv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(FV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(FV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
