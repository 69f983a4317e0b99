#pragma once

#include <cstdint>
#include <string>

// The file loader's decode hook for scrambled package images: when the buffer ends with the
// 12-byte tag "dataencrypto", the tag is cut off and every remaining byte is XOR-ed with the low
// byte of `key`, in place. Anything else passes through unchanged.
void lum_DataDecodeFun(const std::string& fileName, unsigned char* buffer, int32_t* size,
                       int32_t key);
