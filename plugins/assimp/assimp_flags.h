// The Assimp post-processing flags a load asks for, chosen by the loader's options text.
#pragma once

// Triangulated and pre-transformed (0x108) unless the whole options text equals one of the
// known keywords, compared case-sensitively; a null or other text keeps that default.
unsigned int assimp_flags_for_options(const char* options);
