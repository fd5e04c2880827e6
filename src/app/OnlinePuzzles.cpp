/*
 * Looks for an existing puzzle service first, and builds a persistent object carrying one when
 * there is none.
 */
#include "app/OnlinePuzzles.h"

#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/online/HttpClient.h"
#include "platform/online/OnlineServices.h"
#include "positions/catalogue/RemotePuzzleService.h"

namespace rb {

void StartRemotePuzzleService() {
  if (FindObjectOfType<RemotePuzzleService>(true)) return;
  GameObject* go = GameObject::Create("Remote puzzle service");
  DontDestroyOnLoad(go);
  go->AddComponent<RemotePuzzleService>();
  // Logs what Redacted returns, not the endpoint setting as it stands.
  Log::Info("Online puzzle seasons come from {}", HttpClient::Redacted(OnlineServices::Settings().endpoint));
}

}  // namespace rb
