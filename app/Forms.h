// The program's four windows, created once at start and kept until the end.
#pragma once

class TMainForm;
class TOutputForm;
class TIntInputForm;
class TPreviewForm;

extern TMainForm* MainForm;
extern TOutputForm* OutputForm;
extern TIntInputForm* IntInputForm;
extern TPreviewForm* PreviewForm;
