#include "screens/cards/HeroInfoItem.h"
