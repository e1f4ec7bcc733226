// The output command (the output button): the output dialog opens on the table with what
// was typed into the editor stored.
#pragma once

class TOutputForm;
class TTableView;

class TOutputCommand {
  public:
    explicit TOutputCommand(TTableView& view) : view_(view) {}

    // Opens `form`; a window whose dialogs are not all created yet has none to open.
    void Show(TOutputForm* form);

  private:
    TTableView& view_;
};
