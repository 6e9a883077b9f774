#include "screens/world/PurchaseHelper.h"

int32_t PurchaseHelper::varifyResultCode = 0;
