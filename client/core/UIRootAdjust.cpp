#include "core/UIRootAdjust.h"
