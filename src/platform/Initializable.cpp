#include "src/platform/Initializable.h"

// Defined here so the class's virtual table has one home.
Initializable::~Initializable() = default;
