#include "engine/cleaner.h"

namespace wisket {

Startup StartCleaner(Platform&, Settings&) { return Startup::Run; }

frmDialog::frmDialog(const Settings& settings, Platform& sys, RunView& view)
    : settings_(settings), sys_(sys), view_(view), state_(sys.Collate),
      run_{settings, state_, sys, view} {}
void frmDialog::Form_Initialize() {}
void frmDialog::Form_Load() {
  CleaningPhases phases(run_);
  Form_Load(phases);
}
void frmDialog::Form_Load(Phases&) {}
void frmDialog::Form_Paint() {}
void frmDialog::Form_Terminate() {}

}  // namespace wisket
