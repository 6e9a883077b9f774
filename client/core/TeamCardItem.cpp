#include "core/TeamCardItem.h"
