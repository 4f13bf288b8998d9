# The MD5 benchmark compares our digest with OpenSSL's; only the benchmark links OpenSSL.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(fennerwick_bench PRIVATE OpenSSL::Crypto)
