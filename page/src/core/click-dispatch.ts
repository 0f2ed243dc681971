// One document-wide click listener for the controls that share a behaviour by class or attribute.
import { closeModal, openModal } from "./auth";
import { setLang } from "./i18n";
import { toInputMode } from "./mode-rules";
import { setMode } from "./modes";
import { setTab } from "./tabs";
import { isLangCode } from "./texts";

/** Looks at the clicked element itself, not its ancestors, and applies every rule that matches. */
export function handleGlobalClick(event: MouseEvent): void {
  const target = event.target;
  if (!(target instanceof HTMLElement)) return;
  const classes = target.classList;
  if (classes.contains("ts__langbtn") && isLangCode(target.dataset.lang)) setLang(target.dataset.lang);
  if (target.hasAttribute("data-auth-open")) openModal(target.dataset.authOpen);
  if (target.hasAttribute("data-close")) closeModal();
  if (classes.contains("ts__tab")) setTab(target.dataset.tab ?? "");
  if (classes.contains("ts__toggleBtn")) setMode(toInputMode(target.dataset.mode));
}
