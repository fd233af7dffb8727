// The panel manager's message numbers: the records of the message file that pm_fatal,
// the message boxes and window_find are given, as DOS names its error codes.
#pragma once

// Memory ran out.
inline constexpr char msg_no_memory_to_show_window[] = "9900";
inline constexpr char msg_no_memory_for_window[] = "9901";
inline constexpr char msg_no_memory_for_help_text[] = "9902";
inline constexpr char msg_no_memory_for_text[] = "9903";
inline constexpr char msg_no_memory_for_fields[] = "9904";
inline constexpr char msg_no_memory_for_action_bar[] = "9905";
inline constexpr char msg_no_memory_for_fkey_labels[] = "9906";
inline constexpr char msg_no_memory_for_fkey_line[] = "9907";
inline constexpr char msg_no_memory_for_warning_choices[] = "9908";
inline constexpr char msg_no_memory_for_fast_keys[] = "9909";
inline constexpr char msg_no_memory_for_list_choice[] = "9910";

// Help.
inline constexpr char msg_help_file_missing[] = "9920";
inline constexpr char msg_no_help_text[] = "9921";
inline constexpr char msg_help_text_incomplete[] = "9922";
inline constexpr char msg_too_many_help_windows[] = "9923";

// The panel library and the geometry of windows.
inline constexpr char msg_panel_file_missing[] = "9930";
inline constexpr char msg_panel_missing[] = "9931";
inline constexpr char msg_no_room_in_window[] = "9932";    // for fields or F-key lines
inline constexpr char msg_does_not_fit_window[] = "9933";  // a text or a list
inline constexpr char msg_window_off_screen[] = "9934";
inline constexpr char msg_scroll_list_without_fkeys[] = "9935";
inline constexpr char msg_menu_already_window[] = "9936";  // a panel naming itself or a menu twice

// The window stack.
inline constexpr char msg_no_window_shown[] = "9940";
inline constexpr char msg_window_still_shown[] = "9941";
inline constexpr char msg_window_covered_for_output[] = "9942";
inline constexpr char msg_window_cannot_be_removed[] = "9943";
inline constexpr char msg_window_covered_for_input[] = "9944";

// A window named in a call does not exist, by operation group.
inline constexpr char msg_window_to_show_missing[] = "9950";
inline constexpr char msg_field_window_missing[] = "9952";  // fields or text slots
inline constexpr char msg_window_queried_missing[] = "9953";
inline constexpr char msg_text_window_missing[] = "9954";
inline constexpr char msg_help_window_missing[] = "9955";
inline constexpr char msg_dialog_window_missing[] = "9958";  // input or selection
inline constexpr char msg_action_bar_window_missing[] = "9959";

// Fields, lists and the action bar.
inline constexpr char msg_action_outside_bar[] = "9960";
inline constexpr char msg_no_such_field[] = "9961";
inline constexpr char msg_field_queried_missing[] = "9963";
inline constexpr char msg_scroll_list_not_first[] = "9964";
inline constexpr char msg_scroll_list_empty[] = "9965";
inline constexpr char msg_unknown_query[] = "9980";  // or an unknown field type

// Input.
inline constexpr char msg_too_many_digits[] = "9990";  // before the decimal point
