// Kinds against the PostgreSQL fixture: a console node holding one
// connection as the console's user, and a context on it.
#pragma once
#include "../../zd/tests/zddbsess_pg.h"
#include "kzd.h"
#include "zdnode.h"

class KZdKindsPg : public zdtest::StatsPg {
 protected:
  void SetUp() override {
    StatsPg::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CZdDb *db = new CZdDb(&sink, nullptr);  // the node owns it
    pos = node.dbs().AddTail(db);
    ASSERT_EQ(db->init(pg.user.c_str(), pg.password.c_str(), "kwatch", pg.connect.c_str()), 0)
        << CZdDb::getLastError();
  }

  CZdNodeConsole node{"c:\\tmp"};
  void *pos = nullptr;
  CKZdContext context{&node};
};
