#include "design/doe/FactorialDesign.h"

namespace amx {

char DoeFactorLetter(int factorIndex) {
    const char letter = static_cast<char>('A' + factorIndex);
    return letter >= 'I' ? static_cast<char>(letter + 1) : letter;
}

}  // namespace amx
