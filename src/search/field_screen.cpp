/*
 * Supplies the field-strength screens' worker end handling. HandOverWorker registers
 * OnFieldThreadTerminate as the worker's end callback, and that handler calls EndOrStop through
 * GuardFatal under a label built from the class name.
 */
#include "src/search/field_screen.h"

#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads_locate.h"
#include "src/services/log.h"

TFieldScreen::TFieldScreen(QWidget* owner, const char* name, const char* className)
    : TLocateScreen(owner, name, className), endWhere_(std::string(className) + "::OnFieldThreadTerminate") {}

void TFieldScreen::OnFieldThreadTerminate(platform::Thread* sender) {
  GuardFatal(endWhere_.c_str(), [&] { EndOrStop(Worker, sender); });
}

bool TFieldScreen::ResetFieldPath() {
  // The && stops at the first failure, so the front end is left alone when the volume ramp fails.
  return Hardware->RampVolumeDown(100) && Hardware->SetFrontEnd(true, true, true, true, false, false, false);
}

void TFieldScreen::HandOverWorker() {
  HandOver(*Worker, [this](platform::Thread& sender) { OnFieldThreadTerminate(&sender); });
}
