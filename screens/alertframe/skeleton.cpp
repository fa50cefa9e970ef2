// The alarm and benchmark screens: menus, bars and forms only.
#include "alertframe.h"
#include "kuser.h"

namespace {

enum : UINT {
  IDR_ALARM = 650,
  IDR_BENCHMARK = 651,
  IDD_ALARM_FORM = 652,
  IDD_BENCHMARK_FORM = 653,
  IDD_ALARM_BAR = 654,
  IDD_BENCHMARK_BAR = 655,
  ID_ALARM_CLOSE = 35800,
  ID_ALARM_CONFIGURE = 35802,
  ID_ALARM_TOGGLE = 35803,
  ID_ALARM_SILENCE = 35805,
  ID_BENCHMARK_CONFIGURE = 35806,
  ID_BENCHMARK_EXECUTE = 35809,
  ID_BENCHMARK_CLOSE = 35810,
};

kuser::DialogTemplate form(int id, std::vector<kuser::DialogItem> items) {
  return {id, "", "Arial", 8, WS_CHILD, 0, 0, 186, 95, std::move(items)};
}
kuser::DialogTemplate bar(int id, std::vector<kuser::DialogItem> items) {
  return {id, "", "Arial", 8, WS_CHILD, 0, 0, 186, 20, std::move(items)};
}

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.strings = {
      {IDR_ALARM, "Alarms (!)\n\nAlarms\nAlarm Files (*.alr)\n.ALR\nAlarm.Document\nAlarm Document"},
      {IDR_BENCHMARK,
       "Benchmarks\n\nBenchmarks\nBenchmark Files (*.bmk)\n.BMK\nBenchmark.Document\nBehcnmark Document"},
      {ID_ALARM_CLOSE, "\nClose the Alarm View."},
      {ID_ALARM_CONFIGURE, "\nConfigure an Alarm."},
      {ID_ALARM_TOGGLE, "Toggle the Alarm's Enabled State."},
  };
  t.menus.push_back({IDR_ALARM,
                     {{"&Alarm",
                       0,
                       0,
                       {{"&Configure", ID_ALARM_CONFIGURE},
                        {"E&nable", 1502},
                        {"&Silence", ID_ALARM_SILENCE},
                        {"", 0, MF_SEPARATOR},
                        {"&Close", ID_ALARM_CLOSE}}}}});
  t.menus.push_back({IDR_BENCHMARK,
                     {{"&Benchmark",
                       0,
                       0,
                       {{"&Configure", ID_BENCHMARK_CONFIGURE},
                        {"E&nable", 1505},
                        {"&Execute", ID_BENCHMARK_EXECUTE},
                        {"", 0, MF_SEPARATOR},
                        {"&Close", ID_BENCHMARK_CLOSE}}}}});
  t.dialogs.push_back(form(IDD_ALARM_FORM, {{-1, "STATIC", "Alarm Form View", SS_LEFT, 7, 7, 100, 8},
                                            {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 7, 50, 14},
                                            {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 129, 24, 50, 14},
                                            {1500, "BUTTON", "RESET", BS_PUSHBUTTON | WS_TABSTOP, 129, 41, 50, 14}}));
  t.dialogs.push_back(form(IDD_BENCHMARK_FORM,
                           {{-1, "STATIC", "Benchmark view", SS_LEFT, 7, 7, 100, 8},
                            {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 7, 50, 14},
                            {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 129, 24, 50, 14}}));
  t.dialogs.push_back(bar(IDD_ALARM_BAR, {{ID_ALARM_CONFIGURE, "BUTTON", "Configure", BS_PUSHBUTTON, 4, 3, 50, 14},
                                          {1502, "BUTTON", "Enable", BS_PUSHBUTTON, 58, 3, 50, 14},
                                          {1503, "BUTTON", "Silence", BS_PUSHBUTTON, 112, 3, 50, 14}}));
  t.dialogs.push_back(bar(IDD_BENCHMARK_BAR, {{1504, "BUTTON", "Configure", BS_PUSHBUTTON, 4, 3, 50, 14},
                                              {1505, "BUTTON", "Enable", BS_PUSHBUTTON, 58, 3, 50, 14},
                                              {1506, "BUTTON", "Execute", BS_PUSHBUTTON, 112, 3, 50, 14}}));
  return t;
}());

}  // namespace

IMPLEMENT_DYNAMIC(CAlarmDocTemplate, CEventDocTemplate)
CAlarmDocTemplate::CAlarmDocTemplate(CZdNodeConsole *pNode)
    : CEventDocTemplate(IDR_ALARM, pNode, RUNTIME_CLASS(CAlarmDocument), RUNTIME_CLASS(CAlarmFrame),
                        RUNTIME_CLASS(CAlarmView)) {}

IMPLEMENT_DYNAMIC(CBenchmarkDocTemplate, CEventDocTemplate)
CBenchmarkDocTemplate::CBenchmarkDocTemplate(CZdNodeConsole *pNode)
    : CEventDocTemplate(IDR_BENCHMARK, pNode, RUNTIME_CLASS(CBenchmarkDocument), RUNTIME_CLASS(CBenchmarkFrame),
                        RUNTIME_CLASS(CBenchmarkView)) {}

IMPLEMENT_DYNCREATE(CAlarmDocument, CDocumentPage)
CAlarmDocument::CAlarmDocument() : CDocumentPage(nullptr) {}

IMPLEMENT_DYNCREATE(CBenchmarkDocument, CDocumentPage)
CBenchmarkDocument::CBenchmarkDocument() : CDocumentPage(nullptr) {}

IMPLEMENT_DYNCREATE(CAlarmFrame, CEventFrame)
BEGIN_MESSAGE_MAP(CAlarmFrame, CEventFrame)
  ON_COMMAND(ID_ALARM_CLOSE, OnAlarmClose)
  ON_COMMAND(ID_ALARM_CONFIGURE, OnAlarmConfigure)
END_MESSAGE_MAP()
CAlarmFrame::CAlarmFrame() { m_nTopDialogBarID = IDD_ALARM_BAR; }
void CAlarmFrame::OnAlarmClose() { DestroyWindow(); }
void CAlarmFrame::OnAlarmConfigure() { AfxMessageBox("Alarm Configuration Under Construction ..."); }

IMPLEMENT_DYNCREATE(CBenchmarkFrame, CEventFrame)
BEGIN_MESSAGE_MAP(CBenchmarkFrame, CEventFrame)
  ON_COMMAND(ID_BENCHMARK_CLOSE, OnBenchmarkClose)
END_MESSAGE_MAP()
CBenchmarkFrame::CBenchmarkFrame() { m_nTopDialogBarID = IDD_BENCHMARK_BAR; }
void CBenchmarkFrame::OnBenchmarkClose() { DestroyWindow(); }

IMPLEMENT_DYNCREATE(CAlarmView, CFormView)
CAlarmView::CAlarmView() : CFormView(IDD_ALARM_FORM) {}

IMPLEMENT_DYNCREATE(CBenchmarkView, CFormView)
CBenchmarkView::CBenchmarkView() : CFormView(IDD_BENCHMARK_FORM) {}
