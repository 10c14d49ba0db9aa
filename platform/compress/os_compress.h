// Buffer compression: zlib deflate/inflate and checksums, LZMA encode/decode.
#pragma once
