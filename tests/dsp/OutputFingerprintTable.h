/*
 * Holds the expected checksum for each named run of the output fingerprint test, which copies
 * these entries into a map by name and fails when a run's hash differs or its name is absent. Each
 * checksum is a 64-bit hash the test folds over the four bytes of every output sample, left and
 * right interleaved, so a change in any output bit almost surely changes it. Running the test with
 * TESSEL_PRINT_FINGERPRINTS set prints its table lines in exactly this format for pasting back
 * here.
 */
#pragma once

#include <cstdint>

// Checksums of the output of OutputFingerprintTest's runs (see there).
struct OutputFingerprintEntry
{
    // Run name as the test builds it, e.g. "character3_4x" for starting character 3 with the
    // Oversampling parameter set to 2; the lookup is by exact string, so a renamed run finds no
    // entry and fails.
    const char* name;
    // Final hash value, written the way the test prints it: 0x, sixteen zero-padded hex digits and
    // an ull suffix.
    uint64_t checksum;
};

// inline constexpr gives every file that includes this header one shared array; since the test
// stores entries in a map by assignment, a duplicated name would keep only its later checksum.
inline constexpr OutputFingerprintEntry outputFingerprints[] = {
    { "character0_1x", 0x7556451d494fa305ull },
    { "character0_2x", 0xfa39fcd006d88889ull },
    { "character0_4x", 0x8e0686293fe33aedull },
    { "character0_8x", 0xcce80c9d2fbf9e39ull },
    { "character1_1x", 0xff46e8a123342380ull },
    { "character1_2x", 0x912db1ea38209aa5ull },
    { "character1_4x", 0x308b30f304c41aa1ull },
    { "character1_8x", 0x97b58d298e327686ull },
    { "character2_1x", 0x3c78fe65fde0854eull },
    { "character2_2x", 0xf156f439c8f078b7ull },
    { "character2_4x", 0xf6dc212c6c696372ull },
    { "character2_8x", 0xe1c9cb3d4bd69742ull },
    { "character3_1x", 0x34e07d4cc595b0fcull },
    { "character3_2x", 0xe65741bb5dccef6full },
    { "character3_4x", 0x1d9080254d959770ull },
    { "character3_8x", 0xcc99820de4598d94ull },
    { "character4_1x", 0xb02d57cbfe977310ull },
    { "character4_2x", 0xa6b78993c790191cull },
    { "character4_4x", 0x2b94749f0af51c0dull },
    { "character4_8x", 0xb24b46bad37a1d61ull },
    { "character5_1x", 0x8a7a0aadcc127867ull },
    { "character5_2x", 0x36a6c9a6c39a8033ull },
    { "character5_4x", 0x6ff58b09c16bf2caull },
    { "character5_8x", 0x675df7b2852b489full },
    { "character6_1x", 0xd7ea0d53342cc29eull },
    { "character6_2x", 0x39867b3cc78c23faull },
    { "character6_4x", 0xf6342d15fc071674ull },
    { "character6_8x", 0x711066197ee8c157ull },
    { "character7_1x", 0x5b9469488aa4decdull },
    { "character7_2x", 0x22ecbc5eb6cfe624ull },
    { "character7_4x", 0x2458fc72528c2e41ull },
    { "character7_8x", 0x02979f36dc69cbf3ull },
    { "character8_1x", 0x58c722395a45fc8aull },
    { "character8_2x", 0x1a8bf8eb1f6a2b59ull },
    { "character8_4x", 0xef4c1783f2162087ull },
    { "character8_8x", 0x9c9dc4f3fed2ab02ull },
    { "character9_1x", 0xa9ef652caad9c97aull },
    { "character9_2x", 0xb2023d381cfd0976ull },
    { "character9_4x", 0xef2801c94c1fc714ull },
    { "character9_8x", 0x79ca1880b69a536dull },
    { "rates0", 0xeab9bda073d1ca24ull },
    { "rates1", 0x70074594552e2096ull },
    { "rates2", 0xe2e811bb3df1ce8aull },
    { "rates3", 0x1334e6830dd712abull },
    { "rates4", 0xba03419c0d0cec32ull },
    { "rates5", 0x60e42cb2224c0a05ull },
    { "rates6", 0x21334e7aa7617664ull },
    { "rates7", 0xb343478393a5f95eull },
    { "rates8", 0xeca07dba6cf80699ull },
    { "rates9", 0x50c60794f660a48cull },
    { "zeroShift_1x", 0x39cf86ae1a5fc3c0ull },
    { "tubeOrders_1x", 0xc86582aecf42bfe8ull },
    { "disperserLengths_1x", 0x26d01c04c14c940aull },
    { "zeroShift_8x", 0x2a59d510d1a3ae30ull },
    { "tubeOrders_8x", 0x37178f23de26e769ull },
    { "disperserLengths_8x", 0xecf68a66c77ea765ull },
};
