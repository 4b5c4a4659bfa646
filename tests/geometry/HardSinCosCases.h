// Angles whose sine or cosine lies very near a midway point between two doubles: 46 to 59 of
// the bits after the one that decides the rounding are all equal. From Vincent Lefevre's search
// for the worst cases of correct rounding (the testlibm data, update of 2020-11-27, angles from
// 0 to pi, and for the sine also up to 2^8), a selection.
#pragma once

namespace weft {

inline constexpr double HardSineAngles[] = {
    0x1.005023d32fee5p+1,  0x1.00874a5f9fc33p-13, 0x1.009ee184a02e7p-8,  0x1.00aeab577dc9ap-11,
    0x1.0102947e7003bp-3,  0x1.0192deafac33fp+0,  0x1.034c2318b3f2dp+0,  0x1.039d88c480fccp-22,
    0x1.04394261cffa6p-1,  0x1.043e268ba402ap+1,  0x1.05149eefb774ap-1,  0x1.0518fffe634f2p-2,
    0x1.057e5c72ad274p+0,  0x1.06800e629d672p-23, 0x1.06800e629d673p-23, 0x1.07d5978b896fcp+0,
    0x1.07edc73037d32p+1,  0x1.08c495b034a31p+0,  0x1.093026e62d889p+1,  0x1.0aedf4dd4ccf8p-2,
    0x1.0ba1b997d2e32p+0,  0x1.0d80ff9981295p+0,  0x1.0e9f8bb095163p+1,  0x1.184a0aa58191ep-24,
    0x1.184a0aa58191fp-24, 0x1.184a0aa58192p-24,  0x1.184a0aa581921p-24, 0x1.184a0aa581922p-24,
    0x1.30c7efbee12acp-24, 0x1.30c7efbee12adp-24, 0x1.30c7efbee12aep-24, 0x1.30c7efbee12afp-24,
    0x1.45dd7c26e54b9p-24, 0x1.45dd7c26e54bap-24, 0x1.45dd7c26e54bbp-24, 0x1.45dd7c26e54bcp-24,
    0x1.58868e3115187p-24, 0x1.58868e3115188p-24, 0x1.58868e3115189p-24, 0x1.58868e311518ap-24,
    0x1.695b9b149a438p-24, 0x1.695b9b149a439p-24, 0x1.695b9b149a43ap-24, 0x1.695b9b149a43bp-24,
    0x1.6f623e27cdb79p-1,  0x1.3d5ac1f8c41dap+7,  0x1.3d621e9853374p+7,  0x1.4038c9108f6ffp+7,
    0x1.5576a4b62f18ap+7,  0x1.6c619341f6f0ap+7,  0x1.8b0742f2b0d99p+7,  0x1.921287b12c99cp+7,
    0x1.a8e938f783d37p+7,  0x1.c62d07dcb356dp+7,  0x1.de9d56a003931p+7,  0x1.f9ae9db2c4bbep+7,
};

inline constexpr double HardCosineAngles[] = {
    0x1.0009effd4bedap-12, 0x1.00147eec5cfa5p+0,  0x1.0066bbcf2cf68p-7,  0x1.00786b0bf421p-2,
    0x1.00ff807f60deep-23, 0x1.0203b71ba100fp-1,  0x1.03f81f636b80cp-24, 0x1.03f81f636b80dp-24,
    0x1.062a2f8ff7e5p+0,   0x1.065be6e6ee03cp-1,  0x1.0813eb8986375p-1,  0x1.0bbb307acafdbp-24,
    0x1.0bbb307acafdcp-24, 0x1.0bfbedfb16285p+0,  0x1.0c86069092edcp+0,  0x1.0d726986bc5f6p-1,
    0x1.0f16c6f632009p+0,  0x1.0f876ccdf6cd6p-25, 0x1.0f876ccdf6cd7p-25, 0x1.0f876ccdf6cd8p-25,
    0x1.0f876ccdf6cd9p-25, 0x1.0f876ccdf6cdap-25, 0x1.0f876ccdf6cdbp-25, 0x1.0f876ccdf6cdcp-25,
    0x1.0f876ccdf6cddp-25, 0x1.0fb6b9c0eec57p-1,  0x1.11a08114c99bcp+0,  0x1.11ba803f22334p-1,
    0x1.146de9a66c2e3p+0,  0x1.1baf00b2f6b01p-1,  0x1.1c2d9650ac5f2p+0,  0x1.1e400c741b302p+0,
    0x1.1f7ef6ffd562p+0,   0x1.21745c6355307p-1,  0x1.217532b8faae7p+0,  0x1.21c6f0699a3fdp+0,
    0x1.22b826533dc99p+0,  0x1.2b0899b756771p+0,  0x1.2c2fc595456a4p-25, 0x1.2c2fc595456a5p-25,
    0x1.2c2fc595456a6p-25, 0x1.2c2fc595456a7p-25, 0x1.2c2fc595456a8p-25, 0x1.2c2fc595456a9p-25,
    0x1.2c2fc595456aap-25, 0x1.2e0ae5857311dp+0,  0x1.30bed7646b2aep+0,  0x1.3561f5bf797bcp+0,
    0x1.35c1fe2237f1cp+0,  0x1.3aca9ac4d718dp+0,  0x1.3b5014b5ccae6p+0,  0x1.3dfd2710f8618p+0,
    0x1.41bf5603f5ddp+0,   0x1.45c1a864fbec2p+0,  0x1.465655f122ff4p-25, 0x1.465655f122ff9p-25,
    0x1.5e8add236a58dp-25, 0x1.5e8add236a592p-25, 0x1.64af4ea49404p+0,   0x1.673b9fe297c3ep+0,
    0x1.6b87ec3ad8729p+0,  0x1.6b8a6273d7c21p+0,
};

} // namespace weft
