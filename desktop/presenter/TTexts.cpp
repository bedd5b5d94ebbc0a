// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/TTexts.h"

#include "platform/TVersionInfo.h"
#include "resources/TResources.h"

std::string ResourceText(std::string_view Name)
{
  const TResource* Found = FindResource(Name);
  if (Found == nullptr)
    return {};
  // The copy takes exactly Size bytes, so the resource needs no terminating NUL and any NUL bytes
  // inside it are kept.
  return std::string(reinterpret_cast<const char*>(Found->Data), Found->Size);
}

std::string AboutMessageText()
{
  return ResourceText(AboutResource);
}

std::string HelpText()
{
  const std::string Text = ResourceText(HelpResource);
  std::string Lines;
  Lines.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    // A CR is dropped only when an LF follows it, so CR LF pairs become LF and a lone CR stays;
    // "a\r\nb\r\n" becomes "a\nb\n" here.
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
      continue;
    Lines += Text[I];
  }
  // Only one final LF is removed, so "a\nb\n" answers "a\nb", while "a\n\n" keeps one break.
  if (!Lines.empty() && Lines.back() == '\n')
    Lines.pop_back();
  return Lines;
}

TAboutBoxTexts AboutBoxTexts(const std::string& ExePath)
{
  std::string Product;
  QueryVersionValue(ExePath, ProductName, Product);
  std::string Version;
  QueryVersionValue(ExePath, FileVersion, Version);
  std::string Copyright;
  QueryVersionValue(ExePath, LegalCopyright, Copyright);
  return {Product, "Version " + Version, "Copyright " + Copyright};
}

std::string AlreadyRunningText(const std::string& Directory)
{
  return "Tavrelo est déjà lancé pour le répertoire " + Directory +
         " : un seul programme à la fois peut y compter le temps de connexion.";
}
