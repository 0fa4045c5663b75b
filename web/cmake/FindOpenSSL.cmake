# The browser build has no OpenSSL: the page has its own TLS and the game's MD5 is its own.
# Only the desktop tests link OpenSSL, and they are not part of that build, so the package is
# reported as found with empty targets; code that needs OpenSSL is compiled out under
# __EMSCRIPTEN__.
set(OpenSSL_FOUND TRUE)
set(OPENSSL_FOUND TRUE)
foreach(_t SSL Crypto)
  if(NOT TARGET OpenSSL::${_t})
    add_library(OpenSSL::${_t} INTERFACE IMPORTED)
  endif()
endforeach()
