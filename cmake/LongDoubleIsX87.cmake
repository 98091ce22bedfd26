# MIRNAVO_LONG_DOUBLE_IS_X87: long double is the x87's 80-bit format, the hardware reference of
# the software extended type.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <cfloat>
static_assert(LDBL_MANT_DIG == 64);
int main() {}" MIRNAVO_LONG_DOUBLE_IS_X87)
