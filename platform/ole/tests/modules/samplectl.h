// What the tests and the sample control module share.
#pragma once

#define SAMPLE_GUID_ARGS(n) 0x5A3E0000 + (n), 0x41C2, 0x4D7B, 0x8E, 0x19, 0x27, 0x50, 0xA4, 0x6C, 0x3D, 0x91
#define SAMPLE_GUID(n) {SAMPLE_GUID_ARGS(n)}
#define SAMPLE_PROGID "SAMPLECTL.SampleCtrl.1"
#define LAZY_PROGID "SAMPLECTL.LazyCtrl.1"
#define SAMPLE_MISC 0x20191
#define LAZY_MISC 0x20091

#define IDS_SAMPLE 1
#define IDS_SAMPLE_PPG 2
#define IDS_LAZY 3
#define IDS_SAMPLE_PPG_CAPTION 100
#define IDB_SAMPLE 1
#define IDD_PROPPAGE_SAMPLE 100
#define IDC_CAPTION 201
#define IDC_COUNT 202

// Dispatch identifiers of the sample control (positions in its map).
enum SampleDispid {
  kCaption = 1, kCount, kRatio, kLevel, kArmed, kValue, kDescribe, kGetRowColFromPoint, kFireSample, kSetState,
  kTwice, kIsUserMode, kHasWindow, kInits
};
