/*
 * Calls Init on the linked RollingNotice at every enable, if present.
 */
#include "screens/world/BottomNotice.h"

#include "screens/world/RollingNotice.h"

void BottomNotice::OnEnable() {
  if (const auto notice = noticeObject ? noticeObject->GetComponent<RollingNotice>() : eng::Ref<RollingNotice>())
    notice->Init();
}
