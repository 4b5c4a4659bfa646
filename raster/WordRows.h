// Loops over rows of 4-byte pixels held as words (blue lowest, the fourth byte on top), the
// bulk work of clearing a frame and of handing it to a viewer. Each is built for the widest
// vectors this processor has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace weft {

// Sets Count words in each of Rows rows to Value: the first row at First, each next one
// Stride words further on.
void FillWordRows(std::uint32_t* First, std::ptrdiff_t Stride, std::int32_t Rows,
                  std::int32_t Count, std::uint32_t Value);
// The same for a colour: sets the three low bytes of each word to those of Bgr and keeps the
// fourth byte.
void FillColourRows(std::uint32_t* First, std::ptrdiff_t Stride, std::int32_t Rows,
                    std::int32_t Count, std::uint32_t Bgr);
// Brings To up to the Count pixels of From with their fourth byte set to 0xFF (opaque), and
// tells whether any pixel of To changed. A row that To already holds is only read.
bool CopyOpaqueRow(const std::uint32_t* From, std::uint32_t* To, std::int32_t Count);

} // namespace weft
