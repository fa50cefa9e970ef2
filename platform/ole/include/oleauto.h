// Variants, BSTRs and dispatch interfaces (declared with the component objects).
#pragma once
#include "objbase.h"
