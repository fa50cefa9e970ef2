// The gauge demonstration sheet: splash, palettes, preloaded modules, the
// timer that animates the active page, the "Lean 'n' Mean" mode, the system
// menu and the icon.
#pragma once
#include <afxtempl.h>
#include <afxwin.h>

#include "kcolors.h"
#include "pages.h"
#include "palaware.h"

class COcxPropertySheet : public CKPalettePropertySheet {
  DECLARE_DYNAMIC(COcxPropertySheet)
 public:
  explicit COcxPropertySheet(CWnd *pParentWnd = nullptr);
  ~COcxPropertySheet() override;

  BOOL GetLeanMode() const { return m_bLeanNMean; }
  void SetLeanMode(BOOL bLeanNMean);
  BOOL GetDynamicValues() const { return m_bDynamicValues; }
  void SetDynamicValues(BOOL b) { m_bDynamicValues = b; }
  BOOL GetDynamicToolTips() const { return m_bDynamicToolTips; }
  void SetDynamicToolTips(BOOL b) { m_bDynamicToolTips = b; }

  void PreloadModules();
  void UnloadModules();

  CKColors m_colors;
  CPpgLoadStrip m_ppgLoadStrip;
  CPpgEyeball m_ppgEyeball;
  CPpgFunnel m_ppgFunnel;
  CPpgTankLevel m_ppgTankLevel;
  CPpgLineGraph m_ppgLineGraph;
  CPpgPipeLine m_ppgPipeLine;
  CPpgRamp m_ppgRamp;
  CPpgRandom m_ppgRandom;
  CPpgShmem m_ppgShmem;
  CPpgSkew m_ppgSkew;
  CPpgTimeline m_ppgTimeline;
  CPpgTTF m_ppgTTF;
  CPpgToggle m_ppgToggle;
  CList<HMODULE, HMODULE> m_modules;
  HICON m_hIcon;
  BOOL m_bLeanNMean;
  BOOL m_bDynamicValues;
  BOOL m_bDynamicToolTips;

 protected:
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  DECLARE_MESSAGE_MAP()
};

class CGaugeDemoAboutBox : public CDialog {
 public:
  CGaugeDemoAboutBox(CWnd *pParent = nullptr) : CDialog(IDD_ABOUTBOX, pParent) {}
};
