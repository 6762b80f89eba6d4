/*
 * Turns a page's "<br>" into line feeds before dropping "&nbsp;", so a "<br>" that the removal
 * forms stays.
 */
#include "fetch/page_cleaning.h"

#include "text/string_helpers.h"

std::string cleanPage(std::string body) {
  replaceAll(body, "<br>", "\n");
  replaceAll(body, "&nbsp;", "");
  return body;
}
