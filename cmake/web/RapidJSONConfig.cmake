# RapidJSON for the web build: the same headers as the native build, through
# the folder of links cmake/Web.cmake makes.
set(RAPIDJSON_INCLUDE_DIRS ${FURNISH_WEB_HEADERS})
