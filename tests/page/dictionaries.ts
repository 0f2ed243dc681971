// The page's three dictionaries as written; the page itself holds Russian and loads the others.
import { en } from "../../page/i18n/en";
import { kk } from "../../page/i18n/kk";
import { ru } from "../../page/i18n/ru";

export const I18N = { ru, en, kk };
