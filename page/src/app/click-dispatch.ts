// One document-wide click listener for the controls that share a behaviour by class or attribute.
import { closeModal, openModal } from "../core/auth";
import { toInputMode } from "../core/mode-rules";
import { setMode } from "../core/modes";
import { setTab } from "../core/tabs";
import { isLangCode } from "../core/texts";
import { setLang } from "./language";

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
