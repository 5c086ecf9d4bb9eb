#include "net/servercontroller.h"

void CServerController::RefreshServerData() {}

void CServerController::ShowOnlineTranslation() {}
