// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TError.h"

#include <cerrno>

std::string TInOutError::TextOf(int Code)
{
  // Several errno values share one text. EDQUOT is listed only where the platform defines it, and
  // any other value shows its number.
  switch (Code) {
  case ENOENT:
    return "Fichier introuvable";
  case EMFILE:
  case ENFILE:
    return "Trop de fichiers ouverts";
  case EACCES:
  case EPERM:
  case EROFS:
    return "Accès au fichier refusé";
  case ENOSPC:
#ifdef EDQUOT
  case EDQUOT:
#endif
    return "Disque plein";
  default:
    return "Erreur E/S " + std::to_string(Code);
  }
}

// The text comes from the code, and the code is kept for Code().
TInOutError::TInOutError(int Code) : TError(TextOf(Code)), FCode(Code) {}

TConvertError::TConvertError(const std::string& Text)
    : TError("'" + Text + "' n'est pas une valeur entière correcte")
{
}

TIntOverflowError::TIntOverflowError() : TError("Débordement d'entier") {}

TRangeError::TRangeError() : TError("Erreur de vérification d'étendue") {}

std::string ErrorBoxText(const std::string& Text)
{
  // The last byte is compared as unsigned to '.' (0x2E). Example: "Disque plein" gets a full stop.
  // "fin." and "fin!" ('!' is 0x21) are left as they are, and a last UTF-8 byte of 0x80 or more
  // gets one.
  if (!Text.empty() && static_cast<unsigned char>(Text.back()) > static_cast<unsigned char>('.'))
    return Text + ".";
  return Text;
}
