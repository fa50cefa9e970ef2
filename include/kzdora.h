// Declarations the Oracle list kinds share: a record class with its two
// constructors and fill, and a container of one record class fetched by
// position, with its default and context constructors.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

// Opens a record class body; leaves it in private access.
#define KZD_DB_RECORD(CLASS)                                        \
  DECLARE_DYNAMIC(CLASS)                                            \
 public:                                                            \
  CLASS() = default;                                                \
  explicit CLASS(const CKZdContextData *owner) : CKZdData(owner) {} \
  void xfer(CObjList &rows, const CKZdData *previous) override;     \
                                                                    \
 private:

// A container without fetch parameters.
#define KZD_DB_KIND(CONTAINER, RECORD)                                  \
  class CONTAINER : public CKZdDbKindData<RECORD> {                     \
    DECLARE_DYNCREATE(CONTAINER)                                        \
   public:                                                              \
    CONTAINER() = default;                                              \
    short get(void *position) override;                                 \
    using CKZdDbKindData::get;                                          \
                                                                        \
   protected:                                                           \
    explicit CONTAINER(CKZdContext *context) : CKZdDbKindData(context) {} \
  };
