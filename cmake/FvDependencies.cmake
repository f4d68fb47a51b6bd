# The Debian packages the framework builds on (installed by scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost REQUIRED COMPONENTS regex filesystem system date_time)
find_package(XercesC REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(LIBXSLT REQUIRED IMPORTED_TARGET libxslt)
pkg_check_modules(LIBEXSLT REQUIRED IMPORTED_TARGET libexslt)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
find_package(pugixml REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
# libzint ships no CMake or pkg-config file.
find_path(FV_ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(FV_ZINT_LIBRARY zint REQUIRED)
if(NOT TARGET Fv::Zint)
  add_library(Fv::Zint UNKNOWN IMPORTED GLOBAL)
  set_target_properties(Fv::Zint PROPERTIES IMPORTED_LOCATION ${FV_ZINT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FV_ZINT_INCLUDE_DIR})
endif()

function(fv_link_dependencies target)
  target_link_libraries(${target} PUBLIC
    Boost::boost Boost::regex Boost::filesystem Boost::system Boost::date_time
    XercesC::XercesC PkgConfig::LIBXML2 PkgConfig::LIBXSLT PkgConfig::LIBEXSLT
    PkgConfig::JSONCPP pugixml::pugixml OpenSSL::Crypto ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
endfunction()
